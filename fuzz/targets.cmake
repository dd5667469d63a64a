# Every fuzz target and what it links; shared by the fuzz build and the
# replay programs of the test build (both define add_fuzz_target).
add_fuzz_target(decompress reference_decoder PackedStream::packed_stream)
add_fuzz_target(round_trip reference_decoder PackedStream::packed_stream)
add_fuzz_target(band_loader reference_decoder stadium_prep_core)
add_fuzz_target(game_state_name reference_decoder stadium_prep_core)
add_fuzz_target(kit_png stadium_pictures)
add_fuzz_target(kit_palette stadium_pictures)
add_fuzz_target(kit_view_file reference_decoder stadium_pictures)
add_fuzz_target(band_sink stadium_prep_core)
add_fuzz_target(push_decompress PackedStream::packed_stream)
