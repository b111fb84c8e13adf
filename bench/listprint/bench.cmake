# The benchmark database comes from the demo-data generator.
target_link_libraries(${BENCH_TARGET} PRIVATE merleg_demo_data)
