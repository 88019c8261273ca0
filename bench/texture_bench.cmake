pkg_check_modules(SPNG REQUIRED IMPORTED_TARGET spng)
nimbet_bench(texture_bench SOURCES texture_bench.cpp
             LIBS engine_render PkgConfig::SPNG PkgConfig::LZ4 ZLIB::ZLIB)
target_include_directories(texture_bench PRIVATE ${PROJECT_SOURCE_DIR})
