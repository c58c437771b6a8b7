# Every target of ours gets the same warnings; CI turns them into errors.
add_compile_options(-Wall -Wextra -Wpedantic -Wshadow
                    -Wnon-virtual-dtor -Wold-style-cast -Woverloaded-virtual)
if(CLICKSMITH_WERROR)
    add_compile_options(-Werror)
endif()
if(CLICKSMITH_SANITIZE)
    add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer
                        -fno-sanitize-recover=undefined)
    add_link_options(-fsanitize=address,undefined)
endif()
if(CLICKSMITH_FUZZ)
    # Coverage for libFuzzer in every library the targets link; the targets add the driver.
    add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-omit-frame-pointer
                        -fno-sanitize-recover=undefined)
    add_link_options(-fsanitize=address,undefined)
endif()
if(CLICKSMITH_TSAN)
    add_compile_options(-fsanitize=thread -fno-omit-frame-pointer)
    add_link_options(-fsanitize=thread)
endif()
