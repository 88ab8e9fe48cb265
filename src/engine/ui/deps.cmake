# Textures, render textures, cameras and the draw list come from the renderer module.
target_link_libraries(pc_engine_ui PUBLIC pc_engine_render)
