# Used at install time. Links found by relative paths keep working wherever
# the installed tree ends up: under DESTDIR, in a package's staging folder, or
# unpacked under another prefix.

# Makes LINK a symbolic link to TARGET by a relative path. Each is a path
# under the install prefix, or absolute.
function(flipbook_install_relative_link link target)
    foreach(path IN ITEMS link target)
        if(NOT IS_ABSOLUTE "${${path}}")
            set(${path} "${CMAKE_INSTALL_PREFIX}/${${path}}")
        endif()
    endforeach()
    get_filename_component(link_folder "${link}" DIRECTORY)
    file(RELATIVE_PATH relative "${link_folder}" "${target}")

    set(staged "$ENV{DESTDIR}${link}")
    get_filename_component(staged_folder "${staged}" DIRECTORY)
    file(MAKE_DIRECTORY "${staged_folder}")
    message(STATUS "Installing: ${staged} -> ${relative}")
    file(CREATE_LINK "${relative}" "${staged}" SYMBOLIC)
    # Listed with the installed files, so whoever uninstalls by the manifest
    # removes the links too; like every other entry there, without DESTDIR.
    list(APPEND CMAKE_INSTALL_MANIFEST_FILES "${link}")
    set(CMAKE_INSTALL_MANIFEST_FILES "${CMAKE_INSTALL_MANIFEST_FILES}" PARENT_SCOPE)
endfunction()
