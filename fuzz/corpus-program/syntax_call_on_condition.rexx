call on novalue
