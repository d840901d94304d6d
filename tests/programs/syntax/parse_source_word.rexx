parse upper foo a
