target_link_libraries(pc_engine_haptics PUBLIC SDL2::SDL2)  # the SDL backend header is part of the module
