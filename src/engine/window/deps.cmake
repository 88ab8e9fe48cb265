target_link_libraries(pc_engine_window PUBLIC pc_engine_render)
# The window's users (the app, its tests) may speak SDL to it directly.
target_link_libraries(pc_engine_window PUBLIC PalmClash::SdlApi)
