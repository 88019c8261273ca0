nimbet_bench(store_bench SOURCES store_bench.cpp LIBS engine_store)
