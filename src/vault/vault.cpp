namespace vault {}
