# The fuzzing build: coverage for libFuzzer and both sanitizers on everything
# of ours, so a finding stops at the faulty line rather than somewhere later.
if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    message(FATAL_ERROR "FLIPBOOK_FUZZ needs clang (libFuzzer)")
endif()
add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=undefined
                    -fno-omit-frame-pointer -g)
add_link_options(-fsanitize=address,undefined)
