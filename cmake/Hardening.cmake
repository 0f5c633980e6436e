# Debian's hardening flags, the ones dpkg-buildflags gives a package (with
# bindnow and control-flow protection, as hardening=+all adds them), for every
# target, so the program and its package carry them however they are built.
# Fortify needs the optimiser, so the debug builds, and the sanitizer builds
# that intercept the same calls, go without it.
option(FLIPBOOK_HARDENING "Build with Debian's hardening flags" ON)
if(FLIPBOOK_HARDENING AND NOT FLIPBOOK_FUZZ)
    include(CheckPIESupported)
    check_pie_supported()
    set(CMAKE_POSITION_INDEPENDENT_CODE ON)
    add_compile_options(-fstack-protector-strong -fstack-clash-protection
                        -Wformat -Werror=format-security)
    # Control-flow protection exists on x86 only; elsewhere the compiler refuses it.
    include(CheckCXXCompilerFlag)
    check_cxx_compiler_flag(-fcf-protection FLIPBOOK_HAS_CF_PROTECTION)
    if(FLIPBOOK_HAS_CF_PROTECTION)
        add_compile_options(-fcf-protection)
    endif()
    if(NOT FLIPBOOK_SANITIZE)
        add_compile_definitions($<$<CONFIG:Release,RelWithDebInfo,MinSizeRel>:_FORTIFY_SOURCE=2>)
    endif()
    add_link_options(LINKER:-z,relro LINKER:-z,now)
endif()
