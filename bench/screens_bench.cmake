nimbet_bench(screens_bench SOURCES screens_bench.cpp LIBS nimbet_app_lib nimbet_alloc_counter)
target_include_directories(screens_bench PRIVATE ${PROJECT_SOURCE_DIR})
