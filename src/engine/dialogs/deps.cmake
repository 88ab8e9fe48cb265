# The alert is drawn with the UI toolkit.
target_link_libraries(pc_engine_dialogs PUBLIC pc_engine_ui)
