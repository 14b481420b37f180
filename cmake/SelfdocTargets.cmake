# The systems a document can be built for. Each has its viewer at
#   build tree:  viewers/<target>/<viewer file>
#   installed:   share/selfdoc/viewers/<target>/<viewer file>
# where `selfdoc build --target <target>` finds it (tools/selfdoc/viewer_targets.h
# holds the same table for the tool). The viewer of the system this build is
# for is the one built here; every other is cross-built by a build of its own
# (this source tree, the viewer alone) with the toolchain file
# cmake/toolchain-<target>.cmake, when its compiler is on the machine.

# The target this build's own programs run on.
if(CMAKE_SYSTEM_NAME STREQUAL "Linux" AND CMAKE_SYSTEM_PROCESSOR MATCHES "^(x86_64|amd64|AMD64)$")
  set(SELFDOC_HOST_TARGET linux-x86_64)
elseif(CMAKE_SYSTEM_NAME STREQUAL "Linux" AND CMAKE_SYSTEM_PROCESSOR MATCHES "^(aarch64|arm64)$")
  set(SELFDOC_HOST_TARGET linux-arm64)
elseif(CMAKE_SYSTEM_NAME STREQUAL "Windows" AND CMAKE_SYSTEM_PROCESSOR MATCHES "^(x86_64|amd64|AMD64)$")
  set(SELFDOC_HOST_TARGET windows-x64)
else()
  set(SELFDOC_HOST_TARGET "${CMAKE_SYSTEM_NAME}-${CMAKE_SYSTEM_PROCESSOR}")
endif()

# Every target: its name, the compiler its toolchain file uses, the viewer's
# file name, the libraries its build needs beyond the compiler (optional,
# joined by commas), and the Debian source packages its build compiles
# because Debian builds them for Linux only (optional, joined by commas;
# fetched into the build folder's debian-sources/). A new target is one row
# here, its toolchain file, and its row in the tool's table.
set(SELFDOC_VIEWER_TARGETS
  "linux-x86_64|g++|selfdoc-viewer"
  "linux-arm64|aarch64-linux-gnu-g++|selfdoc-viewer|/usr/lib/aarch64-linux-gnu/libzstd.a,/usr/lib/aarch64-linux-gnu/libutf8proc.a"
  "windows-x64|x86_64-w64-mingw32-g++-posix|selfdoc-viewer.exe|/usr/x86_64-w64-mingw32/lib/libz.a|libzstd,utf8proc")

option(SELFDOC_CROSS_VIEWERS "Cross-build the viewers of the other targets whose compiler is installed" ON)

# selfdoc_viewer_file(TARGET OUT): the viewer's file name of TARGET.
function(selfdoc_viewer_file target out)
  foreach(row IN LISTS SELFDOC_VIEWER_TARGETS)
    string(REPLACE "|" ";" fields "${row}")
    list(GET fields 0 name)
    if(name STREQUAL target)
      list(GET fields 2 file)
      set(${out} ${file} PARENT_SCOPE)
      return()
    endif()
  endforeach()
  set(${out} selfdoc-viewer PARENT_SCOPE)
endfunction()

# Where the Debian source packages a cross build compiles are unpacked.
set(SELFDOC_DEBIAN_SOURCES ${PROJECT_BINARY_DIR}/debian-sources)

# selfdoc_fetch_debian_sources(TARGET PACKAGES OUT): fetches the source
# packages TARGET's build compiles (once per build folder); OUT says whether
# all of them are there.
function(selfdoc_fetch_debian_sources target packages out)
  foreach(package IN LISTS packages)
    execute_process(COMMAND ${PROJECT_SOURCE_DIR}/cmake/fetch-debian-source ${package} ${SELFDOC_DEBIAN_SOURCES}/${package}
                    RESULT_VARIABLE failed ERROR_VARIABLE why)
    if(failed)
      string(STRIP "${why}" why)
      message(STATUS "Debian's source package ${package} could not be fetched: documents cannot be built for "
                     "${target} (Debian: scripts/install-deps)\n${why}")
      set(${out} FALSE PARENT_SCOPE)
      return()
    endif()
  endforeach()
  set(${out} TRUE PARENT_SCOPE)
endfunction()

# selfdoc_cross_viewers(): a build of the viewer alone for every other target
# whose compiler is found, into viewers/<target>/ and installed beside this
# build's own.
function(selfdoc_cross_viewers)
  include(ExternalProject)
  foreach(row IN LISTS SELFDOC_VIEWER_TARGETS)
    string(REPLACE "|" ";" fields "${row}")
    list(GET fields 0 target)
    list(GET fields 1 compiler)
    list(GET fields 2 file)
    list(LENGTH fields field_count)
    set(needs "")
    set(sources "")
    if(field_count GREATER 3)
      list(GET fields 3 needs)
      string(REPLACE "," ";" needs "${needs}")
    endif()
    if(field_count GREATER 4)
      list(GET fields 4 sources)
      string(REPLACE "," ";" sources "${sources}")
    endif()
    if(target STREQUAL SELFDOC_HOST_TARGET)
      continue()
    endif()
    set(toolchain ${PROJECT_SOURCE_DIR}/cmake/toolchain-${target}.cmake)
    find_program(SELFDOC_CROSS_COMPILER_${target} ${compiler})
    if(NOT SELFDOC_CROSS_COMPILER_${target} OR NOT EXISTS ${toolchain})
      message(STATUS "${compiler} not found: documents cannot be built for ${target} (Debian: scripts/install-deps)")
      continue()
    endif()
    set(missing "")
    foreach(file IN LISTS needs)
      if(NOT EXISTS ${file})
        set(missing ${file})
      endif()
    endforeach()
    if(missing)
      message(STATUS "${missing} not found: documents cannot be built for ${target} (Debian: scripts/install-deps)")
      continue()
    endif()
    selfdoc_fetch_debian_sources(${target} "${sources}" fetched)
    if(NOT fetched)
      continue()
    endif()
    set(out ${PROJECT_BINARY_DIR}/viewers/${target})
    ExternalProject_Add(viewer-${target}
      SOURCE_DIR ${PROJECT_SOURCE_DIR}
      BINARY_DIR ${PROJECT_BINARY_DIR}/cross/${target}
      CMAKE_ARGS -DCMAKE_TOOLCHAIN_FILE=${toolchain}
                 -DCMAKE_BUILD_TYPE=${CMAKE_BUILD_TYPE}
                 -DSELFDOC_VIEWER_ONLY=ON
                 -DSELFDOC_WERROR=${SELFDOC_WERROR}
                 -DSELFDOC_VIEWER_OUTPUT_DIRECTORY=${out}
                 -DSELFDOC_DEBIAN_SOURCES_DIR=${SELFDOC_DEBIAN_SOURCES}
      BUILD_BYPRODUCTS ${out}/${file}
      INSTALL_COMMAND ""
      # The viewer's sources are this tree's: the sub-build looks at them each time.
      BUILD_ALWAYS ON)
    install(PROGRAMS ${out}/${file} DESTINATION ${CMAKE_INSTALL_DATADIR}/selfdoc/viewers/${target})
    set_property(GLOBAL APPEND PROPERTY SELFDOC_CROSS_VIEWER_TARGETS viewer-${target})
  endforeach()
endfunction()
