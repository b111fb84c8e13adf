# The benchmark site helpers come with the demo-data generator; the site is made from the setup files.
target_link_libraries(${BENCH_TARGET} PRIVATE merleg_demo_data)
add_dependencies(${BENCH_TARGET} merleg_setup_files)
