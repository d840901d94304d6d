signal off foo
