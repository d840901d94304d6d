do k = 1 to 3
  select
    when k = 1 then say 'one'
    when k = 2 then do
      say 'two'
    end
    otherwise say 'other'; say 'still other'
  end
end
