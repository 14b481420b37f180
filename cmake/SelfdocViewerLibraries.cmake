# The libraries every viewer links statically beside zlib, as the targets
# `zstd` (the text's compressed blocks) and `utf8proc` (character widths,
# grapheme clusters and case folding): a document carries them and needs
# nothing of its reader's system.
#
# Linux, this machine's or arm64's (the toolchain file points the search at
# the arm64 multiarch tree): Debian's static libraries (libzstd-dev,
# libutf8proc-dev, of the target's architecture); the shared ones under the
# sanitizers, as for PCRE2.
#
# Windows: Debian builds neither for MinGW. The build that starts the Windows
# viewer's fetches their Debian source packages into SELFDOC_DEBIAN_SOURCES_DIR
# (cmake/fetch-debian-source), and this build compiles the parts the viewer
# needs: zstd's library without its dictionary builder, legacy formats and
# threads, utf8proc whole (one file and its tables).

set(SELFDOC_DEBIAN_SOURCES_DIR "" CACHE PATH
    "Debian's source packages of the libraries a Windows viewer compiles in (libzstd/, utf8proc/)")

# selfdoc_debian_library(NAME HEADER STATIC SHARED PACKAGE): the imported
# target NAME of the library found, or a note naming PACKAGE.
function(selfdoc_debian_library name header static shared package)
  string(TOUPPER ${name} upper)
  find_path(SELFDOC_${upper}_INCLUDE_DIR ${header})
  find_library(SELFDOC_${upper}_STATIC NAMES ${static})
  find_library(SELFDOC_${upper}_SHARED NAMES ${shared})
  if(SELFDOC_SANITIZE)
    set(library ${SELFDOC_${upper}_SHARED})
  else()
    set(library ${SELFDOC_${upper}_STATIC})
  endif()
  if(NOT SELFDOC_${upper}_INCLUDE_DIR OR NOT library)
    message(STATUS "${name} not found for ${CMAKE_SYSTEM_PROCESSOR} (Debian: ${package})")
    return()
  endif()
  add_library(${name} UNKNOWN IMPORTED GLOBAL)
  set_target_properties(${name} PROPERTIES IMPORTED_LOCATION ${library}
                        INTERFACE_INCLUDE_DIRECTORIES ${SELFDOC_${upper}_INCLUDE_DIR})
endfunction()

# The sources of zstd's one-shot and streaming decompression and
# compression, under lib/. The viewer decompresses only, but the document
# layer it links holds the payload's writer too: the MinGW linker wants every
# symbol its objects name, even where --gc-sections then drops the code.
set(SELFDOC_ZSTD_SOURCES
  common/debug.c common/entropy_common.c common/error_private.c common/fse_decompress.c
  common/pool.c common/threading.c common/xxhash.c common/zstd_common.c
  decompress/huf_decompress.c decompress/zstd_ddict.c decompress/zstd_decompress.c
  decompress/zstd_decompress_block.c
  compress/fse_compress.c compress/hist.c compress/huf_compress.c compress/zstd_compress.c
  compress/zstd_compress_literals.c compress/zstd_compress_sequences.c compress/zstd_compress_superblock.c
  compress/zstd_double_fast.c compress/zstd_fast.c compress/zstd_lazy.c compress/zstd_ldm.c compress/zstd_opt.c)

# selfdoc_compiled_libraries(): `zstd` and `utf8proc` compiled from the
# unpacked Debian sources.
function(selfdoc_compiled_libraries)
  set(zstd_lib ${SELFDOC_DEBIAN_SOURCES_DIR}/libzstd/lib)
  set(utf8proc_dir ${SELFDOC_DEBIAN_SOURCES_DIR}/utf8proc)
  if(NOT EXISTS ${zstd_lib}/zstd.h OR NOT EXISTS ${utf8proc_dir}/utf8proc.c)
    message(FATAL_ERROR "the Windows viewer compiles zstd and utf8proc from Debian's source packages, "
                        "which are not in SELFDOC_DEBIAN_SOURCES_DIR ('${SELFDOC_DEBIAN_SOURCES_DIR}')")
  endif()
  list(TRANSFORM SELFDOC_ZSTD_SOURCES PREPEND ${zstd_lib}/ OUTPUT_VARIABLE zstd_sources)
  add_library(zstd STATIC ${zstd_sources})
  target_include_directories(zstd SYSTEM PUBLIC ${zstd_lib})
  # No frames of zstd's pre-1.0 formats, no threads (the viewer decompresses
  # one block at a time), no assembly (zstd's is for ELF), xxHash's names in
  # zstd's space as its own build has them; each function in a section of
  # its own for the viewer's --gc-sections.
  target_compile_definitions(zstd PRIVATE ZSTD_LEGACY_SUPPORT=0 ZSTD_DISABLE_ASM XXH_NAMESPACE=ZSTD_)
  target_compile_options(zstd PRIVATE -ffunction-sections -fdata-sections)

  add_library(utf8proc STATIC ${utf8proc_dir}/utf8proc.c)
  target_include_directories(utf8proc SYSTEM PUBLIC ${utf8proc_dir})
  # Linked in, not imported from a DLL: its header says so by this name.
  target_compile_definitions(utf8proc PUBLIC UTF8PROC_STATIC)
  target_compile_options(utf8proc PRIVATE -ffunction-sections -fdata-sections)

  # The layers' links name these libraries and their headers' folders by
  # these variables; a search for the installed libraries (find_path,
  # find_library) under those names then keeps to them.
  set(SELFDOC_ZSTD_H ${zstd_lib} PARENT_SCOPE)
  set(SELFDOC_ZSTD_STATIC zstd PARENT_SCOPE)
  set(SELFDOC_ZSTD_SHARED zstd PARENT_SCOPE)
  set(SELFDOC_UTF8PROC_INCLUDE ${utf8proc_dir} PARENT_SCOPE)
  set(SELFDOC_UTF8PROC_LIBRARY utf8proc PARENT_SCOPE)
endfunction()

if(WIN32 AND SELFDOC_DEBIAN_SOURCES_DIR)
  selfdoc_compiled_libraries()
else()
  selfdoc_debian_library(zstd zstd.h libzstd.a zstd libzstd-dev)
  selfdoc_debian_library(utf8proc utf8proc.h libutf8proc.a utf8proc libutf8proc-dev)
endif()
