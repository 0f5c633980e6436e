# Sanitizers are applied globally on purpose: a library built without them hides
# the errors of the code that calls it.
if(FLIPBOOK_SANITIZE AND FLIPBOOK_TSAN)
    message(FATAL_ERROR "FLIPBOOK_SANITIZE and FLIPBOOK_TSAN cannot share one build")
endif()
if(FLIPBOOK_SANITIZE)
    if(MSVC)
        message(FATAL_ERROR "FLIPBOOK_SANITIZE needs GCC or Clang")
    endif()
    add_compile_options(-fsanitize=address,undefined -fno-sanitize-recover=undefined
                        -fno-omit-frame-pointer)
    add_link_options(-fsanitize=address,undefined)
endif()
# ThreadSanitizer for the frame worker and everything it hands to the window.
# -O1 keeps the instrumented tests near the speed of an ordinary debug build.
if(FLIPBOOK_TSAN)
    if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang|GNU")
        message(FATAL_ERROR "FLIPBOOK_TSAN needs GCC or Clang")
    endif()
    add_compile_options(-fsanitize=thread -fno-omit-frame-pointer -O1 -g)
    add_link_options(-fsanitize=thread)
endif()
