do forever 3
end
