find_package(Threads REQUIRED)

find_path(JSONCPP_INCLUDE_DIR json/json.h PATH_SUFFIXES jsoncpp REQUIRED)
find_library(JSONCPP_LIBRARY jsoncpp REQUIRED)
add_library(dvrlink_jsoncpp INTERFACE)
target_include_directories(dvrlink_jsoncpp SYSTEM INTERFACE ${JSONCPP_INCLUDE_DIR})
target_link_libraries(dvrlink_jsoncpp INTERFACE ${JSONCPP_LIBRARY})

if(BUILD_TESTING)
    find_package(GTest CONFIG REQUIRED)
endif()
