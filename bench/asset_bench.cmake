nimbet_bench(asset_bench SOURCES asset_bench.cpp LIBS tools_kfimport engine_render)
