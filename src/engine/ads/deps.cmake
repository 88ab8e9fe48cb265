# The local network draws its ads with the UI toolkit.
target_link_libraries(pc_engine_ads PUBLIC pc_engine_ui)
