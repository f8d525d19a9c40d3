# Checks the built library's symbol tables. Takes LIBRARY, HEADERS (a folder), NM and OBJDUMP, and for a DLL
# DEFINITION, its module definition.
cmake_minimum_required(VERSION 3.21)

# The first group of every match, sorted.
function(find_all result pattern text)
    string(REGEX MATCHALL "${pattern}" matches "${text}")
    list(TRANSFORM matches REPLACE "${pattern}" "\\1")
    list(SORT matches)
    set(${result} ${matches} PARENT_SCOPE)
endfunction()

function(expect_subset complaint items)
    list(REMOVE_ITEM items "" ${ARGN})
    if(items)
        message(SEND_ERROR "${complaint}: ${items}")
    endif()
endfunction()

# Compares a listing of names with the declared functions. Hosts rely on exactly 112.
function(expect_exactly_the_declared listing)
    expect_subset("Declared but not ${listing}" "${declared}" ${ARGN})
    expect_subset("Not declared but ${listing}" "${ARGN}" ${declared})
    list(LENGTH ARGN count)
    if(NOT count EQUAL 112)
        message(SEND_ERROR "${count} functions ${listing}, not 112")
    endif()
endfunction()

function(check_dll_imports dump)
    find_all(imported "DLL Name: ([A-Za-z0-9_.+-]+)" "${dump}")
    list(TRANSFORM imported TOLOWER)
    expect_subset("Needs DLLs that Windows does not ship" "${imported}"
        quendle.dll iphlpapi.dll kernel32.dll msvcrt.dll winmm.dll ws2_32.dll)

    string(REGEX MATCH "DLL Name: Quendle.dll\n(\t[^\n]*\n)+" quendle "${dump}")
    find_all(ordinals "\n\t[0-9a-f]+[ \t]+0*([0-9]+ +[^ \n]+)" "${quendle}")
    list(TRANSFORM ordinals REPLACE " +<none>" "")
    if(NOT ordinals STREQUAL "1;2;4;7")
        message(SEND_ERROR "Imports '${ordinals}' from Quendle.dll, not the ordinals 1, 2, 4 and 7")
    endif()
endfunction()

file(GLOB_RECURSE headers ${HEADERS}/*.h)
foreach(header IN LISTS headers)
    file(READ ${header} text)
    find_all(names "\nDVRLINK_API [^(;]*(NET_SDK_[A-Za-z0-9_]+)\\(" "${text}")
    list(APPEND declared ${names})
endforeach()

if(LIBRARY MATCHES "\\.dll$")
    execute_process(COMMAND ${OBJDUMP} -p ${LIBRARY} OUTPUT_VARIABLE dump COMMAND_ERROR_IS_FATAL ANY)
    check_dll_imports("${dump}")
    string(REGEX MATCH "Name Pointer. Table\n((\t[^\n]*\n)+)" table "${dump}")
    set(table "${CMAKE_MATCH_1}")
else()
    execute_process(COMMAND ${NM} --dynamic --defined-only ${LIBRARY} OUTPUT_VARIABLE table COMMAND_ERROR_IS_FATAL ANY)
endif()
# In both listings a symbol ends its line.
find_all(exported " ([^ \n]+)\n" "${table}")

expect_exactly_the_declared(exported ${exported})
# Each line of the definition names one export; its ordinal may follow.
if(DEFINITION)
    file(READ ${DEFINITION} definition)
    find_all(defined "\n[ \t]+([A-Za-z0-9_]+)" "${definition}")
    expect_exactly_the_declared("listed in ${DEFINITION}" ${defined})
endif()
