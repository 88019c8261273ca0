nimbet_bench(world_bench SOURCES world_bench.cpp LIBS engine_core nimbet_alloc_counter)
