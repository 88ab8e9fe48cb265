# ALSA prints a paragraph to stderr when a machine has no sound card; with its
# headers at hand the device hushes it while opening and logs its own line.
if(NOT EMSCRIPTEN)
  pkg_check_modules(PALMCLASH_ALSA QUIET IMPORTED_TARGET alsa)
endif()
if(PALMCLASH_ALSA_FOUND)
  target_link_libraries(pc_engine_audio PRIVATE PkgConfig::PALMCLASH_ALSA)
  target_compile_definitions(pc_engine_audio PRIVATE PALMCLASH_HAVE_ALSA=1)
endif()
