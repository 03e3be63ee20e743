# Read by CTest after the discovered tests. CTest starts the costliest tests first, by the times
# it measured in earlier runs of the same build folder; a fresh folder has none, and a test of
# many seconds started last ends a parallel run alone. These hints put the known long ones
# first until measured times take over.
# Each took five seconds or more at -j2 on two loaded cores (the crash test's kill points 15-25).
set(qv_slow_tests
  "^EveryStep/StartupRecoveryCrash\\."
  "^EveryStep/SnapshotRestoreCrash\\."
  "^EveryStep/LegacyMigrationThroughQvInvokeCrash\\."
  "^SettingsSaveCrash\\."
  "^ChromiumPrint\\."
  "^PdfPrintCommands\\.PreviewAnswersOrFailsExactlyAndLeavesNothingBehind$"
  "^WorkspaceRecoveryTest\\.ADatabaseLockedPastTheBusyTimeoutIsUnavailable$"
  "^SecretServiceKeyring\\."
  "^DocumentsThroughQvInvoke\\."
  "^PlatformBackground\\."
  "^ProviderCommandsInvoke\\."
  "^MarkdownStreamInvoke\\."
  "^ResumeParseInvoke\\."
  "^ToolStreamInvoke\\."
  "^EveryFile/NotAFileAtAWorkspaceFile\\."
  "^EveryCommand/TwoWritersAtOnce\\."
  "^PrintWithoutReader\\."
  "^PrintBrowserLifetime\\."
  "^EveryWritingCall/KilledWriter\\."
)
# The kill loops start a process or more per trial; under the sanitizers on two loaded cores
# that is minutes, so their limit is an outer one far above any run seen, not the common one.
set(qv_kill_loops
  "^EveryStep/StartupRecoveryCrash\\."
  "^EveryStep/SnapshotRestoreCrash\\."
  "^EveryStep/LegacyMigrationThroughQvInvokeCrash\\."
  "^SettingsSaveCrash\\."
  "^EveryCommand/TwoWritersAtOnce\\."
  "^EveryWritingCall/KilledWriter\\."
)
foreach(test IN LISTS quorvane_tests_TESTS)
  foreach(pattern IN LISTS qv_slow_tests)
    if(test MATCHES "${pattern}")
      set_tests_properties("${test}" PROPERTIES COST 1000)
    endif()
  endforeach()
  foreach(pattern IN LISTS qv_kill_loops)
    if(test MATCHES "${pattern}")
      set_tests_properties("${test}" PROPERTIES TIMEOUT 1800)
    endif()
  endforeach()
endforeach()
