# The viewer for 64-bit ARM Linux, cross-built with Debian's
# g++-aarch64-linux-gnu. zlib and the terminfo library come from the arm64
# packages of the multiarch tree (scripts/install-deps adds them).
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(CMAKE_C_COMPILER aarch64-linux-gnu-gcc)
set(CMAKE_CXX_COMPILER aarch64-linux-gnu-g++)
set(CMAKE_FIND_ROOT_PATH /usr/aarch64-linux-gnu)
set(CMAKE_LIBRARY_PATH /usr/lib/aarch64-linux-gnu)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY BOTH)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE BOTH)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
# Only the viewer is built for the target: its tests run on the build machine
# under qemu-user.
set(CMAKE_CROSSCOMPILING_EMULATOR qemu-aarch64)
