# The harnesses, shared by the fuzz targets and the regression test that replays their inputs.
set(SKARVEL_FUZZ_HARNESS_SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/harness_support.cpp
    ${CMAKE_CURRENT_LIST_DIR}/harness_table.cpp
    ${CMAKE_CURRENT_LIST_DIR}/base64_decode.cpp
    ${CMAKE_CURRENT_LIST_DIR}/frame_decoders.cpp
    ${CMAKE_CURRENT_LIST_DIR}/obc_frame.cpp
    ${CMAKE_CURRENT_LIST_DIR}/beacon_frame.cpp
    ${CMAKE_CURRENT_LIST_DIR}/reader_agreement.cpp
    ${CMAKE_CURRENT_LIST_DIR}/kiss_file_reader.cpp
    ${CMAKE_CURRENT_LIST_DIR}/satnogs_reader.cpp
    ${CMAKE_CURRENT_LIST_DIR}/config_reader.cpp
    ${CMAKE_CURRENT_LIST_DIR}/kiss_stream.cpp
)
