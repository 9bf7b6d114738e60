# build_setting(<name> <value> <description>): a setting of settings.cmake.
#
# The file's value takes at the next build, also after the first configure. A value given when configuring
# (-D<name>=...) stays until it is given again, whatever the file says later.
function(build_setting name value description)
    if(NOT DEFINED CACHE{${name}} OR "$CACHE{${name}}" STREQUAL "$CACHE{${name}_IN_FILE}")
        set(${name} "${value}" CACHE STRING "${description}" FORCE)
    endif()
    set(${name}_IN_FILE "${value}" CACHE INTERNAL "The value that settings.cmake gave last")
endfunction()
