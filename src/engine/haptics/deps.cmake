target_link_libraries(pc_engine_haptics PUBLIC PalmClash::SdlApi)  # the SDL backend header is part of the module
