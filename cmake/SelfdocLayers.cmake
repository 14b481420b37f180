# Shared compile settings and the layer libraries under src/.

add_library(selfdoc_options INTERFACE)
target_compile_options(selfdoc_options INTERFACE -Wall -Wextra -Wpedantic -Wshadow -Wconversion -Wsign-conversion)
if(SELFDOC_WERROR)
  target_compile_options(selfdoc_options INTERFACE -Werror)
endif()
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
  # g++ 12 at -O3 reports overlapping copies inside std::string that cannot
  # happen (a known false positive of its -Wrestrict).
  target_compile_options(selfdoc_options INTERFACE -Wno-restrict)
endif()
if(NOT SELFDOC_SANITIZE)
  # Each function and object in a section of its own, so that the viewer's
  # link can leave out what it never reaches.
  target_compile_options(selfdoc_options INTERFACE -ffunction-sections -fdata-sections)
endif()
if(SELFDOC_SANITIZE)
  target_compile_options(selfdoc_options INTERFACE
    -fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer)
  target_link_options(selfdoc_options INTERFACE -fsanitize=address,undefined)
endif()

# The layers of src/, bottom first: each sees only its own headers and those of
# the layers before it. Folders joined by commas stand side by side (the
# commands the key dispatcher calls) and do not see each other. A folder that
# does not exist yet gets no library; once it is made, it gets one here.
set(SELFDOC_LAYERS platform document screen viewer search,output,menus,launch frame)
# The host backend sits in the platform layer's folder but is a library of its
# own: only it and the program's main see its headers (and terminfo's).
set(SELFDOC_HOST_BACKEND platform/host)
# The Windows console backend, the same for the Windows viewer's build.
set(SELFDOC_WINDOWS_BACKEND platform/windows)
set(SELFDOC_PROGRAM_MAIN frame/main)
# Sub-folders that belong to their folder's layer library (their headers seen
# as "FOLDER/PART/file.h"): the Unicode tables the screen's cells stand on.
set(SELFDOC_LAYER_PARTS platform/unicode)
# The authoring tool writes the format the viewer reads: it sees the document
# layer and those below it.
set(SELFDOC_TOOL_SEES document)

# selfdoc_layer_library(NAME FOLDER [DEPS ...]): a library of every .cpp in
# src/FOLDER (not its sub-folders). Its headers reach the includers as
# "FOLDER/file.h" through an include folder of its own in the build tree that
# holds links to src/FOLDER's headers only, so that a sub-folder stays out of
# sight. DEPS are the libraries below it; their include folders come along.
# The target's SELFDOC_SEES property lists every include folder it sees.
function(selfdoc_layer_library name folder)
  set(source ${PROJECT_SOURCE_DIR}/src/${folder})
  string(REPLACE "/" "-" root_name "${folder}")
  set(root ${PROJECT_BINARY_DIR}/layers/${root_name})
  file(REMOVE_RECURSE ${root})
  file(MAKE_DIRECTORY ${root}/${folder})
  file(GLOB headers CONFIGURE_DEPENDS "${source}/*.h")
  foreach(header IN LISTS headers)
    get_filename_component(file_name ${header} NAME)
    file(CREATE_LINK ${header} ${root}/${folder}/${file_name} SYMBOLIC)
  endforeach()
  set(part_sources "")
  foreach(part IN LISTS SELFDOC_LAYER_PARTS)
    get_filename_component(part_parent ${part} DIRECTORY)
    if(NOT part_parent STREQUAL folder)
      continue()
    endif()
    file(MAKE_DIRECTORY ${root}/${part})
    file(GLOB part_headers CONFIGURE_DEPENDS "${PROJECT_SOURCE_DIR}/src/${part}/*.h")
    foreach(header IN LISTS part_headers)
      get_filename_component(file_name ${header} NAME)
      file(CREATE_LINK ${header} ${root}/${part}/${file_name} SYMBOLIC)
    endforeach()
    file(GLOB part_cpp CONFIGURE_DEPENDS "${PROJECT_SOURCE_DIR}/src/${part}/*.cpp")
    list(APPEND part_sources ${part_cpp})
  endforeach()

  set(sees ${root})
  foreach(dep IN LISTS ARGN)
    if(TARGET ${dep})
      get_target_property(dep_sees ${dep} SELFDOC_SEES)
      if(dep_sees)
        list(APPEND sees ${dep_sees})
      endif()
    endif()
  endforeach()
  list(REMOVE_DUPLICATES sees)

  file(GLOB sources CONFIGURE_DEPENDS "${source}/*.cpp")
  list(APPEND sources ${part_sources})
  # Sources that call one host's system only are named for it: posix_*.cpp
  # are left out of the Windows build, win32_*.cpp out of every other (where
  # the Windows backend's plain parts are built for their tests).
  if(WIN32)
    list(FILTER sources EXCLUDE REGEX "/posix_[^/]*\\.cpp$")
  else()
    list(FILTER sources EXCLUDE REGEX "/win32_[^/]*\\.cpp$")
  endif()
  if(sources)
    add_library(${name} STATIC ${sources})
    target_include_directories(${name} PUBLIC ${root})
    target_link_libraries(${name} PUBLIC selfdoc_options ${ARGN})
  else()
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${root})
    target_link_libraries(${name} INTERFACE selfdoc_options ${ARGN})
  endif()
  set_target_properties(${name} PROPERTIES SELFDOC_SEES "${sees}")
endfunction()

# selfdoc_layers(LEVEL ...): one library selfdoc_FOLDER for each folder of the
# levels that exists, linked to every library of the levels below.
function(selfdoc_layers)
  # Include folders of layers since removed go with them.
  file(REMOVE_RECURSE ${PROJECT_BINARY_DIR}/layers)
  set(below "")
  foreach(level IN LISTS ARGN)
    string(REPLACE "," ";" folders "${level}")
    set(made "")
    foreach(folder IN LISTS folders)
      if(IS_DIRECTORY ${PROJECT_SOURCE_DIR}/src/${folder})
        selfdoc_layer_library(selfdoc_${folder} ${folder} ${below})
        list(APPEND made selfdoc_${folder})
      endif()
    endforeach()
    list(APPEND below ${made})
  endforeach()
endfunction()
