# Sanitizers are applied globally on purpose: a library built without them hides
# the errors of the code that calls it.
if(FLIPBOOK_SANITIZE)
    if(MSVC)
        message(FATAL_ERROR "FLIPBOOK_SANITIZE needs GCC or Clang")
    endif()
    add_compile_options(-fsanitize=address,undefined -fno-sanitize-recover=undefined
                        -fno-omit-frame-pointer)
    add_link_options(-fsanitize=address,undefined)
endif()
