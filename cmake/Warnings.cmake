# Every target of ours links this, so the warning set lives in one place.
add_library(flipbook_warnings INTERFACE)
add_library(Flipbook::warnings ALIAS flipbook_warnings)

target_compile_options(flipbook_warnings INTERFACE
    -Wall -Wextra -Wpedantic
    $<$<BOOL:${FLIPBOOK_WERROR}>:-Werror>)
