/* TRACE() reports the setting before the call and sets a new one */
say trace() trace('?E') trace('N') trace('?f') trace('O') trace()
say trace('?')
