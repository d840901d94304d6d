do i = t('init') to t('to') by t('by')
  leave
end
do i = t('init2') by t('by2') to t('to2')
  leave
end
exit
t: parse arg what
  say what 'i='i
  return 1
