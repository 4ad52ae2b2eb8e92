# Every outside library the engine calls comes from the Debian packages
# that scripts/install-deps installs.
find_package(Threads REQUIRED)
find_package(PkgConfig REQUIRED)

pkg_check_modules(SDL2 REQUIRED IMPORTED_TARGET sdl2)
pkg_check_modules(PCRE2 REQUIRED IMPORTED_TARGET libpcre2-8)
pkg_check_modules(FREETYPE REQUIRED IMPORTED_TARGET freetype2)
pkg_check_modules(OGG REQUIRED IMPORTED_TARGET ogg)
pkg_check_modules(VORBISFILE REQUIRED IMPORTED_TARGET vorbisfile)
pkg_check_modules(THEORADEC REQUIRED IMPORTED_TARGET theoradec)
pkg_check_modules(VPX REQUIRED IMPORTED_TARGET vpx)
pkg_check_modules(LZ4 REQUIRED IMPORTED_TARGET liblz4)
pkg_check_modules(UNIBREAK REQUIRED IMPORTED_TARGET libunibreak)

find_path(UTFCPP_INCLUDE_DIR utf8.h PATHS /usr/include/utf8cpp NO_DEFAULT_PATH REQUIRED)
find_path(STB_INCLUDE_DIR stb_image.h PATHS /usr/include/stb NO_DEFAULT_PATH REQUIRED)
find_path(WEBM_INCLUDE_DIR webm/webm_parser.h REQUIRED)
find_library(WEBM_LIBRARY webm REQUIRED)
pkg_check_modules(EPOXY REQUIRED IMPORTED_TARGET epoxy)
pkg_check_modules(ZLIB REQUIRED IMPORTED_TARGET zlib)
pkg_check_modules(TURBOJPEG REQUIRED IMPORTED_TARGET libturbojpeg)
pkg_check_modules(AVCODEC REQUIRED IMPORTED_TARGET libavcodec libavutil)
# The engine loads the two at run time, by the names of their major versions
# (FFmpeg names each library file after its major version).
foreach(library avcodec avutil)
  string(REGEX MATCH "^[0-9]+" major "${AVCODEC_lib${library}_VERSION}")
  if(major STREQUAL "")
    message(FATAL_ERROR "lib${library}: no version from pkg-config")
  endif()
  string(TOUPPER "${library}" name)
  set(TARVO_${name}_LIBRARY "lib${library}.so.${major}")
endforeach()
# Test-only reference decoder (never linked into the engine).
pkg_check_modules(LIBPNG IMPORTED_TARGET libpng)
