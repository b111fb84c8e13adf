# The settlement reads one partner's season from the benchmark database, which the demo-data generator makes.
target_link_libraries(${BENCH_TARGET} PRIVATE merleg_demo_data)
