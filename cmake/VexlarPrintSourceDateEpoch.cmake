# Prints the SOURCE_DATE_EPOCH that CPack gives the packages of a build
# (VexlarSourceDateEpoch.cmake), so that the release's other archives take
# the same file time:
#   cmake --log-level=WARNING -DCPACK_CONFIG=BUILD_DIR/CPackConfig.cmake -P VexlarPrintSourceDateEpoch.cmake
include(${CPACK_CONFIG})
include(${CMAKE_CURRENT_LIST_DIR}/VexlarSourceDateEpoch.cmake)
execute_process(COMMAND ${CMAKE_COMMAND} -E echo "$ENV{SOURCE_DATE_EPOCH}")
