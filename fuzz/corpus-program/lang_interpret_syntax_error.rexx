say 'start'

interpret 'x = 1;' || '0a'x || 'say (1'
