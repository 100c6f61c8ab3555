# fuzz_base64: TUtil::BitmapFromBase64 on arbitrary text.
if(NOT TARGET fuzz_base64)
    set(_velmo_fuzz_san -fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer)
    # The fuzzer steers by the coverage of util's own code, and the sanitizers
    # must see util's memory; repeating these options for a library another
    # fuzz target already instruments does no harm.
    target_compile_options(velmo_util PRIVATE -fsanitize=fuzzer-no-link ${_velmo_fuzz_san})
    add_executable(fuzz_base64 ${CMAKE_CURRENT_LIST_DIR}/fuzz_base64.cpp)
    target_link_libraries(fuzz_base64 PRIVATE velmo_settings velmo_util)
    target_compile_options(fuzz_base64 PRIVATE -fsanitize=fuzzer ${_velmo_fuzz_san})
    target_link_options(fuzz_base64 PRIVATE -fsanitize=fuzzer ${_velmo_fuzz_san})
endif()
