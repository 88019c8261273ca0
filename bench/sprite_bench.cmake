nimbet_bench(sprite_bench SOURCES sprite_bench.cpp LIBS anim_player)
