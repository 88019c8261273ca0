if(TARGET artgen_sound)
  nimbet_bench(sound_bench SOURCES sound_bench.cpp LIBS artgen_sound)
endif()
