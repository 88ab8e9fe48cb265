# ALSA prints a paragraph to stderr when a machine has no sound card; with its
# headers at hand the device hushes it while opening and logs its own line.
if(PALMCLASH_HAVE_ALSA)
  target_link_libraries(pc_engine_audio PRIVATE PalmClash::AlsaApi)
  target_compile_definitions(pc_engine_audio PRIVATE PALMCLASH_HAVE_ALSA=1)
endif()
