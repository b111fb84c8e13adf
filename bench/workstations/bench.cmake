# Two workstations closing through a Firebird server that the benchmark starts: the tests' server harness,
# their site fixture and their workstation, which this program runs as copies of itself.
target_sources(${BENCH_TARGET} PRIVATE
    ${CMAKE_SOURCE_DIR}/tests/support/firebird_server.cpp
    ${CMAKE_SOURCE_DIR}/tests/support/site_fixture.cpp
    ${CMAKE_SOURCE_DIR}/tests/support/temp_database.cpp
    ${CMAKE_SOURCE_DIR}/tests/integration/server/workstation/closing_workstation.cpp)
target_include_directories(${BENCH_TARGET} PRIVATE ${CMAKE_SOURCE_DIR}/tests ${CMAKE_SOURCE_DIR}/tests/integration/server)
