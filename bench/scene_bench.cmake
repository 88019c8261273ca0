nimbet_bench(scene_bench SOURCES scene_bench.cpp LIBS nimbet_app_lib nimbet_alloc_counter)
target_include_directories(scene_bench PRIVATE ${PROJECT_SOURCE_DIR})
