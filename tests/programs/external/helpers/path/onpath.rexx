return 'found on PATH with an extension'
