# The weighing list is measured against Qt's Firebird driver (QIBASE) reading the same statement; Qt SQL is
# linked here only, never into the program. The benchmark database comes from the demo-data generator.
find_package(Qt6 REQUIRED COMPONENTS Sql)
target_link_libraries(${BENCH_TARGET} PRIVATE Qt6::Sql merleg_demo_data)
