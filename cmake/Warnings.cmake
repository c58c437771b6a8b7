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
