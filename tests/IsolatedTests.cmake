# Suites that need a process of their own (process-wide state such as the logger
# must start fresh). Each runs as its own CTest test; the ordinary run of the
# folder's executable leaves every suite whose name contains "Isolated" out.
tarvo_isolated_test(kernel LoggerIsolated ENV "TK_LOG_CONFIG=+stdout -debug +html")
tarvo_isolated_test(kernel HostIsolated)
# The leak check at exit with a library's thread storage where the sanitizer
# runtime misreads it; the freed blocks' quarantine is off so that the test
# can place that storage (sanitizer build only).
if(TARVO_SANITIZE)
  tarvo_isolated_test(kernel LeakCheckThreadStorageIsolated
                      ENV "ASAN_OPTIONS=quarantine_size_mb=0:thread_local_quarantine_size_kb=0")
endif()
tarvo_isolated_test(widgets ButtonPicturesIsolated)
tarvo_isolated_test(objects FurniturePicturesIsolated)
tarvo_isolated_test(scene HierarchyBuildIsolated)
# Damaged compiled effects under a memory ceiling (sanitizer build): no single
# allocation above 64 MiB and at most 1 GiB resident, so a count that sized
# anything by the file's word would end the test.
tarvo_add_test(effects.DamagedEffectsUnderACeiling
               test_effects --gtest_filter=EffectFilesTest.Damaged*:EffectSimulationTest.WindowOpening*)
set_tests_properties(effects.DamagedEffectsUnderACeiling PROPERTIES TIMEOUT 600
                     ENVIRONMENT "ASAN_OPTIONS=max_allocation_size_mb=64:hard_rss_limit_mb=1024")
tarvo_isolated_test(effects ClothPicturesIsolated)
tarvo_isolated_test(objects WideScenePictureIsolated)
tarvo_isolated_test(objects DebugConsolePictureIsolated)
tarvo_isolated_test(game HighlightExPicturesIsolated)
tarvo_isolated_test(game HighlightPicturesIsolated)
tarvo_isolated_test(project ProjectFullScreenIsolated)
