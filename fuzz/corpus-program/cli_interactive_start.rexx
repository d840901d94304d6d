say 'prog'
