# Installs the Windows build BUILD into PREFIX, and checks there what check_symbols.cmake checks in the build.
# Takes BUILD and PREFIX, and HEADERS, NM and OBJDUMP as that script does.
cmake_minimum_required(VERSION 3.21)

file(REMOVE_RECURSE ${PREFIX})
execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD} --prefix ${PREFIX} OUTPUT_QUIET COMMAND_ERROR_IS_FATAL ANY)

# A host that makes its own import library finds the definition where it finds the one that ships.
set(LIBRARY ${PREFIX}/bin/dvrlink.dll)
set(DEFINITION ${PREFIX}/lib/dvrlink.def)
foreach(file ${LIBRARY} ${DEFINITION} ${PREFIX}/lib/libdvrlink.dll.a)
    if(NOT EXISTS ${file})
        message(FATAL_ERROR "Not installed: ${file}")
    endif()
endforeach()
include(${CMAKE_CURRENT_LIST_DIR}/check_symbols.cmake)
