# The weighing list is measured against Qt's Firebird driver (QIBASE) reading the same statement; Qt SQL is
# linked here only, never into the program. The benchmark database comes from the demo-data generator.
find_package(Qt6 REQUIRED COMPONENTS Sql)
target_link_libraries(${BENCH_TARGET} PRIVATE Qt6::Sql merleg_demo_data)
# The list through a server: the tests' own Firebird server, started by the benchmark on loopback.
target_sources(${BENCH_TARGET} PRIVATE ${CMAKE_SOURCE_DIR}/tests/support/firebird_server.cpp
                                       ${CMAKE_SOURCE_DIR}/tests/support/site_fixture.cpp
                                       ${CMAKE_SOURCE_DIR}/tests/support/temp_database.cpp)
target_include_directories(${BENCH_TARGET} PRIVATE ${CMAKE_SOURCE_DIR}/tests)
