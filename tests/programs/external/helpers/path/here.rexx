return 'path'
