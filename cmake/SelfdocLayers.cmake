# Shared compile settings and one helper that turns a source folder into a library.

add_library(selfdoc_options INTERFACE)
target_compile_options(selfdoc_options INTERFACE -Wall -Wextra -Wpedantic -Wshadow)
if(SELFDOC_WERROR)
  target_compile_options(selfdoc_options INTERFACE -Werror)
endif()
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
  # g++ 12 at -O3 reports overlapping copies inside std::string that cannot
  # happen (a known false positive of its -Wrestrict).
  target_compile_options(selfdoc_options INTERFACE -Wno-restrict)
endif()
if(SELFDOC_SANITIZE)
  target_compile_options(selfdoc_options INTERFACE
    -fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer)
  target_link_options(selfdoc_options INTERFACE -fsanitize=address,undefined)
endif()

# selfdoc_layer(NAME DIR [DEPS ...]): a static library of every .cpp in DIR
# (not its sub-folders), with src/ on the include path.
function(selfdoc_layer name dir)
  file(GLOB sources CONFIGURE_DEPENDS "${dir}/*.cpp")
  if(sources)
    add_library(${name} STATIC ${sources})
    target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
    target_link_libraries(${name} PUBLIC selfdoc_options ${ARGN})
  else()
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${PROJECT_SOURCE_DIR}/src)
    target_link_libraries(${name} INTERFACE selfdoc_options ${ARGN})
  endif()
endfunction()
