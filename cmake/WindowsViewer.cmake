# The Windows viewer, cross-built with mingw-w64 in a build folder of its own
# (windows-x64/ in the build root) from the same sources, where the cross
# compiler and its zlib are installed. SELFDOC_WINDOWS_VIEWER names the built
# program, empty when it is not built.

option(SELFDOC_WINDOWS "Cross-build the Windows viewer where mingw-w64 is installed" ON)
set(SELFDOC_WINDOWS_VIEWER "")
if(NOT SELFDOC_WINDOWS)
  return()
endif()
find_program(SELFDOC_MINGW_CXX x86_64-w64-mingw32-g++-posix)
find_file(SELFDOC_MINGW_ZLIB libz.a PATHS /usr/x86_64-w64-mingw32/lib NO_DEFAULT_PATH)
if(NOT SELFDOC_MINGW_CXX OR NOT SELFDOC_MINGW_ZLIB)
  message(STATUS "mingw-w64 not found: the Windows viewer is not built "
                 "(Debian: g++-mingw-w64-x86-64-posix libz-mingw-w64-dev)")
  return()
endif()

include(ExternalProject)
set(windows_build ${PROJECT_BINARY_DIR}/windows-x64)
set(SELFDOC_WINDOWS_VIEWER ${windows_build}/selfdoc-viewer.exe)
ExternalProject_Add(windows_viewer
  SOURCE_DIR ${PROJECT_SOURCE_DIR}
  BINARY_DIR ${windows_build}
  PREFIX ${windows_build}/external
  CMAKE_ARGS -DCMAKE_TOOLCHAIN_FILE=${PROJECT_SOURCE_DIR}/cmake/windows-x64-toolchain.cmake
             -DCMAKE_BUILD_TYPE=Release -DSELFDOC_WERROR=${SELFDOC_WERROR} -DSELFDOC_TESTS=OFF
  BUILD_COMMAND ${CMAKE_COMMAND} --build ${windows_build} --target selfdoc-viewer --parallel 4
  INSTALL_COMMAND ""
  BUILD_ALWAYS ON
  BUILD_BYPRODUCTS ${SELFDOC_WINDOWS_VIEWER})
