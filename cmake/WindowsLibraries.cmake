# The libraries of the Windows build, from the prefix the superbuild in windows/deps fills with
# static builds of Debian's sources. They take the target names that pkg-config gives them on
# Linux, so the folders under src link them the same way on both systems.
set(ZLIB_USE_STATIC_LIBS ON)
find_package(ZLIB REQUIRED)
find_package(CURL CONFIG REQUIRED)
find_library(REELWISE_ARCHIVE_LIBRARY archive REQUIRED)
find_library(REELWISE_LZMA_LIBRARY lzma REQUIRED)
find_library(REELWISE_SODIUM_LIBRARY sodium REQUIRED)
find_path(REELWISE_WINDOWS_INCLUDE archive.h REQUIRED)

add_library(PkgConfig::CURL INTERFACE IMPORTED)
target_link_libraries(PkgConfig::CURL INTERFACE CURL::libcurl)
target_compile_definitions(PkgConfig::CURL INTERFACE CURL_STATICLIB)

add_library(PkgConfig::ARCHIVE INTERFACE IMPORTED)
target_include_directories(PkgConfig::ARCHIVE INTERFACE ${REELWISE_WINDOWS_INCLUDE})
target_link_libraries(PkgConfig::ARCHIVE INTERFACE ${REELWISE_ARCHIVE_LIBRARY}
  ${REELWISE_LZMA_LIBRARY} ZLIB::ZLIB bcrypt advapi32)
target_compile_definitions(PkgConfig::ARCHIVE INTERFACE LIBARCHIVE_STATIC LZMA_API_STATIC)

add_library(PkgConfig::SODIUM INTERFACE IMPORTED)
target_include_directories(PkgConfig::SODIUM INTERFACE ${REELWISE_WINDOWS_INCLUDE})
target_link_libraries(PkgConfig::SODIUM INTERFACE ${REELWISE_SODIUM_LIBRARY} advapi32)
target_compile_definitions(PkgConfig::SODIUM INTERFACE SODIUM_STATIC)
